# Runs each case as one process x 8 workers and as mpirun -np 4 x 2 workers
# and compares the JSON byte for byte.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(cases
  "--spins 40000 --blocks 1000"
  "--spins 7 --level 50"
  "--levels 1,2,3,50 --spins 3000 --plot ${WORK}"
  "--players 20 --spins 200")
set(loopback --oversubscribe -np 4 --mca btl self,vader,tcp --mca btl_tcp_if_include lo --mca oob_tcp_if_include lo)
# OpenMPI's own library keeps memory to the end of the process; in the
# sanitizer build only the MPI ranks run without the leak check.
set(asan "$ENV{ASAN_OPTIONS}")
if(asan)
  string(APPEND asan ":")
endif()
string(APPEND asan "detect_leaks=0")
set(n 0)
foreach(case IN LISTS cases)
  separate_arguments(args UNIX_COMMAND "${case} --seed 5 --json --no-timing --no-progress")
  execute_process(COMMAND "${SIM}" ${args} --jobs 8 OUTPUT_FILE "${WORK}/one-${n}.json"
                  ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "slotgame-sim ${case}: status ${status}\n${err}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ASAN_OPTIONS=${asan}" "${MPIEXEC}" ${loopback} "${SIM_MPI}" ${args} --jobs 2 OUTPUT_FILE "${WORK}/mpi-${n}.json"
                  ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mpirun slotgame-sim-mpi ${case}: status ${status}\n${err}")
  endif()
  file(READ "${WORK}/one-${n}.json" one)
  file(READ "${WORK}/mpi-${n}.json" mpi)
  string(LENGTH "${one}" length)
  if(length LESS 200)
    message(FATAL_ERROR "${case}: too short a report:\n${one}")
  endif()
  if(NOT one STREQUAL mpi)
    message(FATAL_ERROR "${case}: the JSON differs\none process: ${one}\nmpirun:      ${mpi}")
  endif()
  message(STATUS "${case}: identical (${length} bytes)")
  math(EXPR n "${n} + 1")
endforeach()
