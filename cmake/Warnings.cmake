# Warnings for our own targets only; generated moc/rcc/QML code is not held to them.
function(pelko_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(PELKO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
