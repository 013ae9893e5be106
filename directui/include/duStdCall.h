// Calls an operation of an object's table with the COM calling convention (arguments on the
// stack, the callee removes them) from an argument list built at run time.
#pragma once
#include <windows.h>

struct duCallResult {
    DWORD integer;    // EAX
    double floating;  // the x87 top, taken off the stack when the operation answers a float
    int stackKept;    // 0 when the callee did not remove exactly its arguments
};

duCallResult CallStdMethod(void* function, void* object, const DWORD* words, int count,
                           bool floatingResult);
