# Fails unless DIR holds the game's assets: the files every screen and sound needs from the start.
foreach(file font64.ttf Background_Music.mp3)
    if(NOT EXISTS "${DIR}/${file}")
        message(FATAL_ERROR "${DIR} is not a folder of the game's assets: it has no ${file}")
    endif()
endforeach()
