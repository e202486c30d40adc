# The module's export directory, written out rather than left to the linker:
# lld-link (as of LLVM 16) numbers exports from ordinal base 0, which leaves
# an empty slot 0 beside GetClass. This table has the module's name,
# "Ostrel.Kalto", ordinal base 1 and one function, GetClass, at ordinal 1.

# Marks the object as safe for /safeseh (it has no handlers of its own).
    .def @feat.00
    .scl 3
    .type 0
    .endef
    .globl @feat.00
    .set @feat.00, 1

    .section .edata,"dr"
    .p2align 2
    .long 0                           # characteristics
    .long 0                           # time stamp
    .short 0, 0                       # version
    .rva module_name
    .long 1                           # ordinal base
    .long 1                           # functions
    .long 1                           # names
    .rva functions, names, name_ordinals
functions:
    .rva _GetClass
names:
    .rva get_class_name
name_ordinals:
    .short 0                          # GetClass: functions[0], ordinal 1
module_name:
    .asciz "Ostrel.Kalto"
get_class_name:
    .asciz "GetClass"
