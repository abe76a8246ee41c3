/*
 * Turns the program's tables of keys and worlds into JSON text. Each text is built on the first
 * call and kept in a function's static, so the returned references stay good and later calls cost
 * nothing. keys_json groups the rows by scope and row_json writes one row with its keys; strings
 * from the tables pass through json_text, while the punctuation is written by hand.
 */
#include "web/page_json.h"

#include <cstdio>

#include "input/keys.h"
#include "web/events.h"
#include "world/scenes.h"

namespace {
// `text` as a JSON string: quoted, its quotes, backslashes and control
// characters escaped.
std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // Without the cast, bytes of 0x80 and above would be negative where char is signed and be
      // taken for control characters. With it they are copied unchanged, so UTF-8 text survives.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A row of the table of keys: its input, effect and the keys that give it.
std::string row_json(const key_row& row) {
  std::string s = "{\"input\":" + json_text(row_label(row)) +
                  ",\"effect\":" + json_text(row.effect) + ",\"keys\":[";
  // Empty until a key has been written, not merely looked at, so skipped keys leave no stray
  // comma.
  const char* comma = "";
  for (std::size_t i = 0; i < row.count; ++i) {
    bool ctrl = false;
    const std::string key = browser_key(row.inputs[i], ctrl);
    // An input with no browser key is left out; a row may end with an empty "keys" list.
    if (key.empty()) continue;
    const char* caption = row.scope == key_scope::live ? input_caption(row.inputs[i]) : nullptr;
    s += comma + ("{\"key\":" + json_text(key)) + ",\"ctrl\":" + (ctrl ? "true" : "false") +
         ",\"name\":" + json_text(input_name(row.inputs[i])) +
         (caption != nullptr ? ",\"caption\":" + json_text(caption) : "") + "}";
    comma = ",";
  }
  return s + "]}";
}
}  // namespace

const std::string& keys_json() {
  static const std::string json = [] {
    std::string s = "[";
    for (const key_row& row : key_rows) {
      // Rows of one scope must stand together in key_rows, since a heading opens wherever the
      // scope differs from the row before. Scopes A, A, B give two objects, the first with two
      // rows. The first test also keeps &row - 1 from reaching before the table.
      const bool first_of_scope = &row == key_rows || row.scope != (&row - 1)->scope;
      if (first_of_scope)
        s += std::string(&row == key_rows ? "" : "]},") +
             "{\"heading\":" + json_text(scope_heading(row.scope)) + ",\"rows\":[";
      else
        s += ",";
      s += row_json(row);
    }
    return s + "]}]";
  }();
  return json;
}

const std::string& scenes_json() {
  static const std::string json = [] {
    std::string s = "[";
    for (const scene_info& scene : all_scenes)
      s += std::string(&scene == all_scenes ? "" : ",") + "{\"name\":" + json_text(scene.name) +
           ",\"description\":" + json_text(scene.description) + "}";
    return s + "]";
  }();
  return json;
}
