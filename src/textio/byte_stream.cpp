// The end of a stream as the layer reads it: out of line, as it is met
// once per file.
#include "textio/byte_stream.hpp"

namespace textio {

int Byte_At_Stream_End(File_Handle file, const Read_Messages& messages) {
  if (Stream_Error(file->stream)) Raise(messages.read_failed);
  if (!file->is_regular_file || file->stray_end_mark_given ||
      !Ended_At_Stray_End_Mark(file->stream, file->given_buffer_size))
    return EOF;
  file->stray_end_mark_given = true;
  return Stray_End_Mark;
}

}  // namespace textio
