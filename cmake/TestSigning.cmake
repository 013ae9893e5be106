# Signed and unsigned files for tests: self-signed code-signing certificates and Authenticode
# signatures, made at build time with openssl and osslsigncode (cmake/setup.sh installs both).
# Nothing made here is shipped: the certificates live in the build's bin/test-certs folder.
set(TESSARO_TEST_CERTS ${CMAKE_BINARY_DIR}/bin/test-certs)
set(TESSARO_SIGNING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test-signing.sh)

# tessaro_test_certificate(<name> [SUBJECT <common name>])
# Makes ${TESSARO_TEST_CERTS}/<name>.crt (PEM), <name>.key and <name>.thumbprint (the certificate's
# SHA-1 thumbprint: 40 upper-case hex digits, no line end) and the target test_cert_<name>.
# Several folders may ask for the same name: the first call makes it, later calls reuse it.
function(tessaro_test_certificate name)
  cmake_parse_arguments(C "" "SUBJECT" "" ${ARGN})
  if(TARGET test_cert_${name})
    return()
  endif()
  if(NOT C_SUBJECT)
    set(C_SUBJECT "${name} test signer")
  endif()
  set(dir ${TESSARO_TEST_CERTS})
  add_custom_command(
    OUTPUT ${dir}/${name}.crt ${dir}/${name}.key ${dir}/${name}.thumbprint
    COMMAND sh ${TESSARO_SIGNING_SCRIPT} cert ${dir} ${name} ${C_SUBJECT}
    DEPENDS ${TESSARO_SIGNING_SCRIPT}
    VERBATIM)
  add_custom_target(test_cert_${name} DEPENDS ${dir}/${name}.crt ${dir}/${name}.thumbprint)
endfunction()

# tessaro_sign(<target> INPUT <file> OUTPUT <file> CERTIFICATE <name> [DEPENDS <files or targets...>])
# The target <target> writes OUTPUT: INPUT (a program, library or Windows Installer package)
# with an Authenticode signature by the test certificate <name> (made by tessaro_test_certificate).
# INPUT may be a generator expression such as $<TARGET_FILE:prog>; name what makes it in DEPENDS.
function(tessaro_sign target)
  cmake_parse_arguments(S "" "INPUT;OUTPUT;CERTIFICATE" "DEPENDS" ${ARGN})
  if(NOT S_INPUT OR NOT S_OUTPUT OR NOT S_CERTIFICATE)
    message(FATAL_ERROR "tessaro_sign(${target}) needs INPUT, OUTPUT and CERTIFICATE")
  endif()
  tessaro_test_certificate(${S_CERTIFICATE})
  set(dir ${TESSARO_TEST_CERTS})
  add_custom_command(
    OUTPUT ${S_OUTPUT}
    COMMAND sh ${TESSARO_SIGNING_SCRIPT} sign ${dir} ${S_CERTIFICATE} ${S_INPUT} ${S_OUTPUT}
    DEPENDS ${S_DEPENDS} ${dir}/${S_CERTIFICATE}.crt ${dir}/${S_CERTIFICATE}.key ${TESSARO_SIGNING_SCRIPT}
    VERBATIM)
  add_custom_target(${target} DEPENDS ${S_OUTPUT})
  add_dependencies(${target} test_cert_${S_CERTIFICATE})
endfunction()

# tessaro_sign_program(<target> PROGRAM <built target> OUTPUT <file> CERTIFICATE <name>)
# The same for a program or library this build makes: OUTPUT is a signed copy of it.
function(tessaro_sign_program target)
  cmake_parse_arguments(P "" "PROGRAM;OUTPUT;CERTIFICATE" "" ${ARGN})
  tessaro_sign(${target} INPUT $<TARGET_FILE:${P_PROGRAM}> OUTPUT ${P_OUTPUT}
               CERTIFICATE ${P_CERTIFICATE} DEPENDS ${P_PROGRAM})
endfunction()
