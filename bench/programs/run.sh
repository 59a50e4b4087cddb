#!/bin/sh
# Runs one program of this folder as a whole process, for timing ours against Lua:
#   run.sh ours NAME [tool]   the script tool (default build/bin/corvalen_script) on NAME.cvl, with the
#                             scr_*.cvl here that it names (and that those name) defined as scripts
#   run.sh lua NAME           Lua 5.4 on NAME.lua
#   run.sh luajit NAME        LuaJIT with its compiler off (its interpreter alone)
# `empty` is the start-up alone. table.py times the whole set this way and prints the table.
# Plain parameter expansions: a dirname or basename process per name would be timed with the program.
case "$0" in */*) here=${0%/*} ;; *) here=. ;; esac
case "$1" in
  ours)
    tool=${3:-$here/../../build/bin/corvalen_script}
    program="$here/$2.cvl"
    # The text read so far, grown by each script it names until no new one is named; as table.py
    # picks them. Read by the shell itself: a process per file would be timed with the program.
    text=
    while IFS= read -r line || [ -n "$line" ]; do text="$text $line"; done < "$program"
    set --
    named=" "
    grew=1
    while [ $grew = 1 ]; do
      grew=0
      for s in "$here"/scr_*.cvl; do
        n=${s##*/}
        n=${n%.cvl}
        case "$named" in *" $n "*) continue ;; esac
        case "$text" in *"$n"*) ;; *) continue ;; esac
        named="$named$n "
        set -- "$@" "$n=$s"
        while IFS= read -r line || [ -n "$line" ]; do text="$text $line"; done < "$s"
        grew=1
      done
    done
    exec "$tool" -steps 0 "$program" "$@" ;;
  lua) exec lua5.4 "$here/$2.lua" ;;
  luajit) exec luajit -joff "$here/$2.lua" ;;
  *) echo "usage: run.sh ours|lua|luajit NAME [tool]" >&2; exit 2 ;;
esac
