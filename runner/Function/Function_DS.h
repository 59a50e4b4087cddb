// Shared by the data-structure binding files.
#pragma once

// The grid rows, in their order after the other data-structure rows.
void Function_RegisterDsGrid();
