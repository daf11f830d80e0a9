#pragma once

namespace listbarcoding {

// Registers the openers of the list formats that are not text (dBase tables, workbooks, presort files), so that the
// list reader reaches them by the list type its extension gives. Called once by the main block.
void registerListOpeners();

} // namespace listbarcoding
