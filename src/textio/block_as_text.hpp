// A block of a file's bytes read back as text, where the file stores each
// line end as CR LF and the layer, not the stream, turns it back into the
// line mark: the text a stream in the host's text mode would hand over,
// made in place in the stream's buffer in one pass over each block the
// stream reads. Each CR LF becomes the line mark; a CR before anything
// else is a character like any other. The end-of-file mark ends the text:
// as the file's last byte it is dropped, anywhere else it is the
// character it is and nothing after it is read (the rule
// Byte_At_Stream_End applies to a host text stream).
//
// A block's last byte can be a CR or a mark whose meaning the file's next
// byte decides; the caller looks that byte up only then and settles it.
#pragma once

#include <cstddef>

namespace textio {

struct Block_Text {
  std::size_t length;   // the text, from the block's start
  bool ends_file;       // nothing after the text is to be read
  bool last_byte_open;  // its last byte waits for Settle_Last_Byte
};

// Rewrites `block` (`length` bytes read from the file) as its text.
Block_Text Block_As_Text(char* block, std::size_t length) noexcept;

// The text once the byte that follows the block in the file (EOF at its
// end) is known.
Block_Text Settle_Last_Byte(Block_Text text, const char* block, int next_byte) noexcept;

}  // namespace textio
