# The C library's calls that the fault-plan target wraps at link time
# (fault_plan.cpp defines a __wrap_ for each), as link options: for that
# target and its replay in the tests, never for the program.
set(squares_fault_wraps
    open
    open64
    close
    fstat
    fstat64
    fstatat
    fstatat64
    flock
    fcntl
    fcntl64
    ftruncate
    ftruncate64
    unlink
    linkat
    fdopen
    fclose
    fileno
    malloc)
list(TRANSFORM squares_fault_wraps PREPEND "-Wl,--wrap=" OUTPUT_VARIABLE SQUARES_FAULT_LINK_OPTIONS)
