#!/bin/sh
# Test certificates and Authenticode signatures for tests, made at build time with the host's tools.
#   test-signing.sh cert DIR NAME SUBJECT   -> DIR/NAME.key, DIR/NAME.crt, DIR/NAME.thumbprint
#   test-signing.sh sign DIR NAME IN OUT    -> OUT: IN signed with DIR/NAME's certificate
set -e
case "$1" in
cert)
  dir=$2 name=$3 subject=$4
  mkdir -p "$dir"
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=$subject" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$dir/$name.key" -out "$dir/$name.crt" 2>/dev/null
  # The thumbprint as Windows shows it: SHA-1 of the DER certificate, upper-case hex.
  openssl x509 -in "$dir/$name.crt" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' | tr -d '\n' \
    > "$dir/$name.thumbprint"
  ;;
sign)
  dir=$2 name=$3 in=$4 out=$5
  mkdir -p "$(dirname "$out")"
  rm -f "$out"
  osslsigncode sign -certs "$dir/$name.crt" -key "$dir/$name.key" -h sha256 -n "$name" \
    -in "$in" -out "$out" >/dev/null
  ;;
*)
  echo "usage: $0 cert DIR NAME SUBJECT | sign DIR NAME IN OUT" >&2
  exit 2
  ;;
esac
