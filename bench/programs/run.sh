#!/bin/sh
# Runs one program of this folder as a whole process, for timing ours against Lua:
#   run.sh ours NAME [tool]   the script tool (default build/bin/corvalen_script) on NAME.cvl, every
#                             scr_*.cvl here defined as a script
#   run.sh lua NAME           Lua 5.4 on NAME.lua
#   run.sh luajit NAME        LuaJIT with its compiler off (its interpreter alone)
# `empty` is the start-up alone. table.py times the whole set this way and prints the table.
# Plain parameter expansions: a dirname or basename process per name would be timed with the program.
case "$0" in */*) here=${0%/*} ;; *) here=. ;; esac
case "$1" in
  ours)
    tool=${3:-$here/../../build/bin/corvalen_script}
    program="$here/$2.cvl"
    set --
    for s in "$here"/scr_*.cvl; do
      n=${s##*/}
      n=${n%.cvl}
      set -- "$@" "$n=$s"
    done
    exec "$tool" -steps 0 "$program" "$@" ;;
  lua) exec lua5.4 "$here/$2.lua" ;;
  luajit) exec luajit -joff "$here/$2.lua" ;;
  *) echo "usage: run.sh ours|lua|luajit NAME [tool]" >&2; exit 2 ;;
esac
