// The conversation with the user: asks for the input and output file
// names, opens and creates the files, runs the squares table and says
// where the input came from and where the output went.
#pragma once

namespace squares {

void Dialogue();

}  // namespace squares
