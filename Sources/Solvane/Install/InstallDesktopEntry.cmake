# Runs at install time, so the entry names the program where it was really installed (a prefix
# given to `cmake --install --prefix` included). Expects MORVELLE_ENTRY_TEMPLATE, MORVELLE_BINDIR,
# MORVELLE_DATADIR, MORVELLE_PROGRAM and MORVELLE_STAGE_DIR from the install code before it.
foreach(dir MORVELLE_BINDIR MORVELLE_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_FULL "${${dir}}")
  else()
    set(${dir}_FULL "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(program "${MORVELLE_BINDIR_FULL}/${MORVELLE_PROGRAM}")
if(program MATCHES "[=\n\r]")
  message(FATAL_ERROR "An application entry cannot start a program whose path contains '=' or a line break: ${program}")
endif()

# Exec quoting of the desktop-entry format: quote, escape " ` $ \ inside, double %, then the
# file's own string escaping doubles every backslash once more. A path holding "%" is started
# through env, the one form GLib both finds and starts correctly.
set(exec "${program}")
string(REPLACE [[\]] [[\\]] exec "${exec}")
string(REPLACE [["]] [[\"]] exec "${exec}")
string(REPLACE [[`]] [[\`]] exec "${exec}")
string(REPLACE [[$]] [[\$]] exec "${exec}")
set(exec "\"${exec}\"")
if(exec MATCHES "%")
  string(REPLACE [[%]] [[%%]] exec "${exec}")
  set(exec "env ${exec}")
endif()
string(REPLACE [[\]] [[\\]] exec "${exec}")

file(READ "${MORVELLE_ENTRY_TEMPLATE}" entry)
string(REPLACE "@MORVELLE_EXEC@" "${exec}" entry "${entry}")
set(staged "${MORVELLE_STAGE_DIR}/quenlo.morvelle.desktop")
file(WRITE "${staged}" "${entry}")
file(INSTALL "${staged}" DESTINATION "${MORVELLE_DATADIR_FULL}/applications")
