# Puts the program (one script, the WebAssembly inside) into the page.
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
string(FIND "${page}" "<!-- program -->" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no <!-- program --> line")
endif()
string(REPLACE "<!-- program -->" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
