#include "duStdCall.h"

// The argument count is only known at run time, so the frame is built by hand. Whatever the
// callee does to the stack, the frame is restored from the saved pointer and the mismatch is
// reported; a float or double answer is popped off the x87 stack so that none is left there.
asm(R"(
    .text
    .p2align 4
    .globl _duCallStdMethodThunk
    .def _duCallStdMethodThunk; .scl 2; .type 32; .endef
_duCallStdMethodThunk:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%ebp), %esi
    movl 20(%ebp), %ecx
    movl %esp, %ebx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  pushl 12(%ebp)
    call *8(%ebp)
    movl %esp, %edi
    movl %ebx, %esp
    cmpl $0, 24(%ebp)
    je 3f
    movl 28(%ebp), %ecx
    fstpl (%ecx)
3:  movl 32(%ebp), %ecx
    movl %eax, (%ecx)
    xorl %eax, %eax
    cmpl %ebx, %edi
    sete %al
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" int duCallStdMethodThunk(void* function, void* object, const DWORD* words, int count,
                                    int floating, double* fp, DWORD* integer);

duCallResult CallStdMethod(void* function, void* object, const DWORD* words, int count,
                           bool floatingResult)
{
    duCallResult result = {0, 0.0, 0};
    result.stackKept = duCallStdMethodThunk(function, object, words, count, floatingResult ? 1 : 0,
                                            &result.floating, &result.integer);
    return result;
}
