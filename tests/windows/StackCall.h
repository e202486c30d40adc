/* Calls into the module with the stack pointer at a chosen place modulo 32,
 * as hosts built by other compilers do: mingw keeps the stack 16-byte
 * aligned at every call, a host built with the Microsoft compiler only
 * 4-byte aligned. Modulo 32, not 16: the AVX2 path's vectors are 32 bytes. */
#ifndef OSTREL_STACK_CALL_H
#define OSTREL_STACK_CALL_H

#include <stdint.h>

/* Any function: the call below works for cdecl, stdcall and thiscall alike. */
typedef void (*StackCallFunction)(void);

/* Calls `function` with `object` in ECX and the `count` 32-bit `arguments`
 * on the stack, first argument lowest, with ESP at `residue` (0, 4, ..., 28)
 * modulo 32 at the call instruction, that is just before the return address
 * is pushed. Restores the stack itself afterwards, so the callee may pop its
 * arguments or not. Returns what the function left in EAX. */
uint32_t CallWithStackAt(StackCallFunction function, void* object, const uint32_t* arguments,
                         int count, uint32_t residue);

/* A probe to call through CallWithStackAt: leaves in EAX, so that
 * CallWithStackAt returns it, ESP as it was at the call instruction. */
void StackAtCall(void);

#endif
