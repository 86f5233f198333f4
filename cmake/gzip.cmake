# TO made from FROM at the build by gzip -9 -n: the most compression, and neither name nor
# time inside, so that every build makes the same bytes (as Debian asks of man pages and
# changelogs).
function(quor_gzip from to)
  add_custom_command(OUTPUT ${to} COMMAND gzip -9 -n -c ${from} > ${to} DEPENDS ${from}
                     COMMENT "Compressing ${to}" VERBATIM)
endfunction()
