# Runs each case as one process x 8 workers and as mpirun -np 4 x 2 workers
# and compares the JSON byte for byte.
#
# Every run of this script works in a folder of its own under /tmp (a short
# path: MPI's sockets live there), with MPI's session folder and its
# shared-memory files in it too, so runs at the same moment (the release and
# sanitizer builds, two test runs of one build, other users' MPI jobs) share
# nothing. The folder is removed when every case matched and kept otherwise.
if(NOT BUDGET GREATER 0)
  message(FATAL_ERROR "give -DBUDGET=SECONDS, the time all runs may take together")
endif()
execute_process(COMMAND mktemp -d /tmp/slotgame-mpi.XXXXXX OUTPUT_VARIABLE WORK
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${WORK}")
  message(FATAL_ERROR "cannot make a work folder under /tmp: ${status}")
endif()
set(cases
  "--spins 40000 --blocks 1000"
  "--spins 7 --level 50"
  "--levels 1,2,3,50 --spins 3000 --plot ${WORK}"
  "--players 20 --spins 200")
# One machine: shared memory between the ranks (no network transport), no
# cross-process memory reads (refused where ptrace is restricted), loopback
# for the launcher's own connections.
set(loopback --oversubscribe -np 4
    --mca btl self,vader --mca btl_vader_single_copy_mechanism none
    --mca btl_vader_backing_directory "${WORK}" --mca orte_tmpdir_base "${WORK}"
    --mca oob_tcp_if_include lo)
# OpenMPI's own library keeps memory to the end of the process; in the
# sanitizer build only the MPI ranks run without the leak check.
set(asan "$ENV{ASAN_OPTIONS}")
if(asan)
  string(APPEND asan ":")
endif()
string(APPEND asan "detect_leaks=0")
# All runs together get BUDGET seconds (below the test's own limit): each run
# may take what the ones before it left, so one that hangs fails here, with its
# output, before ctest stops the whole test.
string(TIMESTAMP started "%s" UTC)
math(EXPR deadline "${started} + ${BUDGET}")
# The seconds left of the budget (at least 1, so a run past it fails at once).
function(time_left out)
  string(TIMESTAMP now "%s" UTC)
  math(EXPR left "${deadline} - ${now}")
  if(left LESS 1)
    set(left 1)
  endif()
  set(${out} ${left} PARENT_SCOPE)
endfunction()
set(n 0)
foreach(case IN LISTS cases)
  separate_arguments(args UNIX_COMMAND "${case} --seed 5 --json --no-timing --no-progress")
  time_left(limit)
  execute_process(COMMAND "${SIM}" ${args} --jobs 8 OUTPUT_FILE "${WORK}/one-${n}.json"
                  ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${limit})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "slotgame-sim ${case}: status ${status}\n${err}\n(kept ${WORK})")
  endif()
  time_left(limit)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ASAN_OPTIONS=${asan}" "${MPIEXEC}" ${loopback} "${SIM_MPI}" ${args} --jobs 2 OUTPUT_FILE "${WORK}/mpi-${n}.json"
                  ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${limit})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mpirun slotgame-sim-mpi ${case}: status ${status}\n${err}\n(kept ${WORK})")
  endif()
  file(READ "${WORK}/one-${n}.json" one)
  file(READ "${WORK}/mpi-${n}.json" mpi)
  string(LENGTH "${one}" length)
  if(length LESS 200)
    message(FATAL_ERROR "${case}: too short a report:\n${one}\n(kept ${WORK})")
  endif()
  if(NOT one STREQUAL mpi)
    message(FATAL_ERROR "${case}: the JSON differs\none process: ${one}\nmpirun:      ${mpi}\n(kept ${WORK})")
  endif()
  message(STATUS "${case}: identical (${length} bytes)")
  math(EXPR n "${n} + 1")
endforeach()
file(REMOVE_RECURSE "${WORK}")
