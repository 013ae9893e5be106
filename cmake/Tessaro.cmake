# Flags shared by every module: 32-bit Windows 7 API level, Unicode off by default
# (subsystems 1 to 6 are 8-bit), and the C/C++ runtimes linked into each module so
# that the binaries start on a bare Windows.
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800 NOMINMAX)
add_compile_options(-Wall -Wno-unknown-pragmas -finput-charset=UTF-8)
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 936")

# Narrow literals in code page 936, as the users' ANSI code page (subsystems 1 to 6).
function(tessaro_gbk target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fexec-charset=CP936>)
endfunction()

# UTF-16 programs (subsystems 7 and 8): wide literals, UNICODE Win32 entry points.
function(tessaro_unicode target)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-fwide-exec-charset=UTF-16LE>)
endfunction()

# A GUI program (WinMain entry, no console window).
function(tessaro_gui target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
