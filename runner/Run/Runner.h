// The runner's process entry: options, start-up, the run, shut-down.
#pragma once

int Runner_Main(int argc, char** argv);
