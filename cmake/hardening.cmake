# The hardening Debian's own builds get: position-independent executables, the GOT made
# read-only after start (-z relro -z now), stack protection and fortified C library calls.
# _FORTIFY_SOURCE only works with optimisation, so it is defined for the optimised build types;
# Debug builds, which are not packaged, go without it. Sanitizer and fuzz builds go without all
# of it: fortified calls would bypass AddressSanitizer's own checks of the same calls.

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options(-fstack-protector-strong $<${optimised}:-U_FORTIFY_SOURCE>
                    $<${optimised}:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
unset(optimised)
