/* rexxtry.cmd: runs one REXX statement, given as the argument string.      */
/*                                                                          */
/* What the statement writes appears on standard output. Should it not be   */
/* valid REXX, the error is written there as well, since callers often      */
/* show standard output only.                                               */

/* A function that is not found is an error, as REXX users expect, and      */
/* never a program of the system run in its place.                          */
options NOEXT_COMMANDS_AS_FUNCS

parse arg statement
if strip(statement) = '' then do
  say 'Usage: rexxtry statement'
  say 'Runs the REXX statement and shows what it writes, for example:'
  say '  rexxtry say 7 * 6'
  exit 0
end

/* Loading RexxUtil costs more than a short statement takes to run, and all */
/* of its functions are named Sys...; it is loaded for the statements that  */
/* may call them.                                                           */
if pos('SYS', translate(statement)) > 0 then do
  call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'
  call SysLoadFuncs
end

signal on syntax name ReportError
call TryStatement statement
exit 0

/* The statement gets a variable pool of its own, so it can use any name. */
TryStatement: procedure
  interpret arg(1)
  return

ReportError:
  say 'Error' rc':' errortext(rc)
  if condition('D') <> '' then say condition('D')
  exit rc
