// Writes the manual page from its template: each line ".\" keys: SCOPE"
// becomes the rows of that scope in the table of keys, an input and its
// effect a paragraph, so that the page, --help and the web page's help say
// the same. "mouse" is the live scope's presses and motion, "live" its keys.
//   quarkwell_man_page TEMPLATE OUTPUT
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>

#include "input/keys.h"

namespace {
// Text as roff prints it: a backslash escaped, a minus sign not a hyphen.
std::string roff_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

bool is_mouse(const key_row& row) {
  return row.inputs[0].kind == input_kind::press || row.inputs[0].kind == input_kind::motion;
}

// The rows of a scope, as ".TP" paragraphs: the input in bold (commas
// between names in roman), then its effect as a sentence.
std::string rows_of(const std::string& which) {
  std::string out;
  for (const key_row& row : key_rows) {
    const bool live = row.scope == key_scope::live;
    const bool wanted = which == "mouse"    ? live && is_mouse(row)
                        : which == "live"   ? live && !is_mouse(row)
                        : which == "replay" ? row.scope == key_scope::replay
                                            : row.scope == key_scope::time;
    if (!wanted) continue;
    std::string label = roff_text(row_label(row)), bold;
    for (std::size_t at = 0; at < label.size(); ++at)
      bold +=
          label.compare(at, 2, ", ") == 0 ? (++at, std::string("\\fR, \\fP")) : label.substr(at, 1);
    std::string effect = roff_text(row.effect);
    effect[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(effect[0])));
    out += ".TP\n.B " + bold + "\n" + effect + ".\n";
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quarkwell_man_page TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string page, line;
  const std::string marker = ".\\\" keys: ";
  while (std::getline(in, line)) {
    if (line.rfind(marker, 0) != 0) {
      page += line + "\n";
      continue;
    }
    const std::string rows = rows_of(line.substr(marker.size()));
    if (rows.empty()) {
      std::cerr << argv[1] << ": no rows for '" << line << "'\n";
      return 1;
    }
    page += rows;
  }
  std::ofstream out(argv[2]);
  out << page;
  out.close();
  if (!in.eof() || !out) {
    std::cerr << "quarkwell_man_page: cannot read " << argv[1] << " or write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
