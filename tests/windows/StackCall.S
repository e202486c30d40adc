/* CallWithStackAt and StackAtCall (StackCall.h), for 32-bit Windows (mingw:
 * C names carry a leading underscore). */
    .intel_syntax noprefix
    .text

/* uint32_t CallWithStackAt(function, object, arguments, count, residue) */
    .globl _CallWithStackAt
    .def _CallWithStackAt; .scl 2; .type 32; .endef
_CallWithStackAt:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    mov eax, [ebp + 8]              /* function */
    mov ecx, [ebp + 12]             /* object, in ECX for thiscall */
    mov esi, [ebp + 16]             /* arguments */
    mov edx, [ebp + 20]             /* count */
    mov ebx, [ebp + 24]             /* residue */
    /* From a 32-byte boundary, go down by (-(residue + 4 * count)) mod 32,
     * so that after pushing the arguments ESP is at residue mod 32. */
    and esp, -32
    lea ebx, [ebx + edx * 4]
    neg ebx
    and ebx, 31
    sub esp, ebx
1:  test edx, edx
    jz 2f
    dec edx
    push dword ptr [esi + edx * 4]
    jmp 1b
2:  call eax
    lea esp, [ebp - 8]
    pop esi
    pop ebx
    pop ebp
    ret

/* void StackAtCall(void), which returns ESP as it was at the call. */
    .globl _StackAtCall
    .def _StackAtCall; .scl 2; .type 32; .endef
_StackAtCall:
    lea eax, [esp + 4]
    ret
