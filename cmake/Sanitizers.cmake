# -DTOVEX_SANITIZE=address (or ON) builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; -DTOVEX_SANITIZE=thread with ThreadSanitizer, for the code that
# runs on two threads (the band encoder).
set(TOVEX_SANITIZE "" CACHE STRING "Sanitizers: address (ASan and UBSan; ON says the same) or thread")

if(TOVEX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(TOVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
