# Regenerates checked-in generated files into a scratch folder and compares them byte for byte.
# cmake -DPYTHON=... -DSCRIPT=tools/gen_x.py -DOUT_DIR=scratch -DREFERENCE_DIR=lummsh/kernels -DFILES="a.cpp;b.cpp"
#       -P check_generated.cmake
# A compiled generator is given as -DPROGRAM=path in place of PYTHON and SCRIPT.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
if(PROGRAM)
  set(SCRIPT ${PROGRAM})
  execute_process(COMMAND ${PROGRAM} ${OUT_DIR} RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUT_DIR} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${rc})")
endif()
foreach(f ${FILES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/${f} ${REFERENCE_DIR}/${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${REFERENCE_DIR}/${f} differs from what ${SCRIPT} writes: run the generator again")
  endif()
endforeach()
