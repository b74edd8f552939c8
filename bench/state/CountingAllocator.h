// Counts the program's heap allocations (global operator new is replaced).
#pragma once

long allocationCount();
