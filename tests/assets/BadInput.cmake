# A missing font and an output path that cannot be a directory each fail with a clear message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/plain-file "not a directory")

function(expect_failure what pattern)
    execute_process(COMMAND ${ASSETGEN} ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${what}: assetgen succeeded")
    endif()
    if(NOT err MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: unclear message: ${err}")
    endif()
endfunction()

expect_failure("missing font" "cannot open font file .*no-such-font.ttf"
               --out ${WORK}/out --font ${WORK}/no-such-font.ttf)
expect_failure("font that is not a font" "not a usable font file"
               --out ${WORK}/out --font ${WORK}/plain-file)
expect_failure("missing game font" "cannot open font file .*gone.ttf"
               --out ${WORK}/out --font ${FONT} --game-font ${WORK}/gone.ttf)
expect_failure("output under a file" "cannot create output directory"
               --out ${WORK}/plain-file/assets --font ${FONT})
expect_failure("no output given" "--out DIR is required" --font ${FONT})
file(REMOVE_RECURSE ${WORK})
