# Run by cpack once the files are staged: Debian keeps the programs of a game
# in /usr/games. They find their assets and each other from their own place,
# so the move changes nothing for them.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(EXISTS "${staged}/bin")
  file(MAKE_DIRECTORY "${staged}/games")
  file(GLOB programs "${staged}/bin/*")
  foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    file(RENAME "${program}" "${staged}/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${staged}/bin")
  # The menu entry names the program by its path.
  set(entry "${staged}/share/applications/org.tarvic.tarvic.desktop")
  if(EXISTS "${entry}")
    file(READ "${entry}" text)
    string(REPLACE "=/usr/bin/" "=/usr/games/" text "${text}")
    file(WRITE "${entry}" "${text}")
  endif()
endif()
