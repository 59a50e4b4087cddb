// The run-time compiler's pipeline: the passes in their order, each pass's input freed as soon as the
// next has what it needs, folding an expression to a constant, and bytecode unless "-oldexec".
#pragma once

class CCode;

// Compiles the code's text (it is not compiled yet; the name is set): lex, make the symbols, parse,
// resolve and fold, then generate. True with `compiled` set, else false with the source error recorded.
bool Compiler_CompileCode(CCode* code);
