# Runs one benchmark program once: cmake -DPROGRAMA=... -DFIGURA=... [-DARGUMENTOS=a|b|c] -P correr_bench.cmake
# It passes when the program ends with exit status 0 and its output holds its last figure (FIGURA, a
# regular expression). The figures themselves are not judged: no time is asserted.
string(REPLACE "|" ";" argumentos "${ARGUMENTOS}")
execute_process(COMMAND "${PROGRAMA}" ${argumentos}
                RESULT_VARIABLE estado
                OUTPUT_VARIABLE salida
                ERROR_VARIABLE errores)
message("${salida}${errores}")
if(NOT estado STREQUAL "0")
  message(FATAL_ERROR "${PROGRAMA} terminó con el estado ${estado}")
endif()
if(NOT salida MATCHES "${FIGURA}")
  message(FATAL_ERROR "${PROGRAMA} no imprimió sus cifras (falta \"${FIGURA}\")")
endif()
