# Shared compile settings for every target of this project.
function(lumbubble_target_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(LUMBUBBLE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
