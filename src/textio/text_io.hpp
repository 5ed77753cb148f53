// The whole text-file layer in one include.
#pragma once

#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/final_cleanup.hpp"
#include "textio/get_integer.hpp"
#include "textio/get_text.hpp"
#include "textio/memory_budget.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/standard_files.hpp"
#include "textio/text_file.hpp"
