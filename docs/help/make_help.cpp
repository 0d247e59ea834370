// Makes the help page installed with the game from docs/help/facts.txt, and
// checks that the README's controls table says the same.
//   make_help FACTS OUT.html VERSION   writes the page
//   make_help FACTS --check README.md  fails unless the README holds the table
//   make_help FACTS --source OUT.inc   writes the facts as C++ rows for the
//                                      help the window shows over the view
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits on " | ": "a | b" gives {"a", "b"}, a line without the separator gives one field, and a
// trailing " | " gives a last empty field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find(" | ", start);
    fields.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 3;
  }
  return fields;
}

// Each fact keeps its fields after the kind: a control or menu has English, its meaning, Chinese
// and its meaning; a rule has English then Chinese.
struct Facts {
  std::vector<std::vector<std::string>> controls, rules, menus;
};

bool Read(const char* path, Facts& facts) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "make_help: cannot read %s\n", path);
    return false;
  }
  std::string line;
  // Counts skipped lines too, so the number in an error is the file's own line.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Split(line);
    // Split always returns at least one field, so the kind is always there.
    const std::string kind = f[0];
    f.erase(f.begin());
    // The field count is part of the kind: a control with three fields is rejected like an unknown
    // kind, and the first bad line stops the read.
    if (kind == "control" && f.size() == 4) facts.controls.push_back(f);
    else if (kind == "rule" && f.size() == 2) facts.rules.push_back(f);
    else if (kind == "menu" && f.size() == 4) facts.menus.push_back(f);
    else {
      std::fprintf(stderr, "make_help: %s:%d: not a fact of the known kinds\n", path, number);
      return false;
    }
  }
  return true;
}

// One pass over the characters, so the "&" of an escape it writes is never escaped again.
std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A C++ string literal.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only quotes and backslashes are escaped; every other byte, UTF-8 included, goes into the
    // literal as it is.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// One row per fact, {kind, English, what it does, Chinese, 作用}, in the
// file's order within each kind; a rule's second and fifth fields are empty.
std::string Source(const Facts& facts) {
  std::string out = "// Made by docs/help/make_help.cpp from docs/help/facts.txt.\n";
  const auto rows = [&](char kind, const std::vector<std::vector<std::string>>& list) {
    for (const auto& f : list) {
      // A rule is told apart by its two fields; its English lands in the row's second field and
      // its Chinese in the fourth.
      const bool rule = f.size() == 2;
      out += std::string("{'") + kind + "', " + Quoted(f[0]) + ", " + Quoted(rule ? "" : f[1]) + ", " +
             Quoted(rule ? f[1] : f[2]) + ", " + Quoted(rule ? "" : f[3]) + "},\n";
    }
  };
  rows('c', facts.controls);
  rows('r', facts.rules);
  rows('m', facts.menus);
  return out;
}

// The README's table, header included.
std::string ReadmeTable(const Facts& facts) {
  // Built from the English columns only; the check looks for this exact text, header and spacing
  // included.
  std::string table = "| Input | What it does |\n|---|---|\n";
  for (const auto& c : facts.controls) table += "| " + c[0] + " | " + c[1] + " |\n";
  return table;
}

std::string Page(const Facts& facts, const std::string& version) {
  std::ostringstream p;
  p << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<title>Vellicor " << Html(version) << ": help / 帮助</title>\n"
    << "<style>body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em}"
       "table{border-collapse:collapse}td,th{border:1px solid #999;padding:.3em .6em;"
       "text-align:left;vertical-align:top}</style>\n</head>\n<body>\n";
  const auto section = [&](bool chinese) {
    // Controls and menus keep a language's name and meaning side by side, so field 2 starts the
    // Chinese pair and field 0 the English one.
    const int in = chinese ? 2 : 0;
    p << (chinese ? "<section lang=\"zh-CN\" id=\"zh\">\n<h1>Vellicor 帮助</h1>\n"
                    "<p>三维八球台球游戏:两名玩家在同一台电脑上轮流击球,或一名玩家与电脑对战。</p>\n<h2>操作</h2>\n"
                  : "<section id=\"en\">\n<h1>Vellicor help</h1>\n"
                    "<p>Eight-ball pool in three dimensions for two players taking turns at "
                    "one computer, or for one player against the computer.</p>\n<h2>Controls</h2>\n");
    p << "<table>\n<tr><th>" << (chinese ? "输入" : "Input") << "</th><th>"
      << (chinese ? "作用" : "What it does") << "</th></tr>\n";
    for (const auto& c : facts.controls)
      p << "<tr><td>" << Html(c[in]) << "</td><td>" << Html(c[in + 1]) << "</td></tr>\n";
    p << "</table>\n<h2>" << (chinese ? "规则" : "Rules") << "</h2>\n<ul>\n";
    for (const auto& r : facts.rules) p << "<li>" << Html(r[chinese ? 1 : 0]) << "</li>\n";
    p << "</ul>\n<h2>" << (chinese ? "菜单" : "Menus") << "</h2>\n<table>\n";
    for (const auto& m : facts.menus)
      p << "<tr><td>" << Html(m[in]) << "</td><td>" << Html(m[in + 1]) << "</td></tr>\n";
    p << "</table>\n</section>\n";
  };
  // The Chinese section is written first, the English second, with links to both ids at the top.
  p << "<p><a href=\"#zh\">中文</a> · <a href=\"#en\">English</a></p>\n";
  section(true);
  section(false);
  p << "</body>\n</html>\n";
  return p.str();
}

}  // namespace

int main(int argc, char** argv) {
  Facts facts;
  // Every form takes exactly three arguments, so the count alone picks the usage message.
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_help FACTS OUT.html VERSION | make_help FACTS --check README.md | "
                         "make_help FACTS --source OUT.inc\n");
    return 2;
  }
  if (!Read(argv[1], facts)) return 1;
  if (std::string(argv[2]) == "--check") {
    std::ifstream in(argv[3]);
    std::stringstream readme;
    readme << in.rdbuf();
    // A README that cannot be opened or read fails the same way as one without the table, and the
    // expected table is printed so it can be pasted in.
    if (!in || readme.str().find(ReadmeTable(facts)) == std::string::npos) {
      std::fprintf(stderr, "make_help: %s does not hold the controls table of %s; it should read:\n%s",
                   argv[3], argv[1], ReadmeTable(facts).c_str());
      return 1;
    }
    return 0;
  }
  // Any second argument other than "--check" or "--source" is taken as the page's output path,
  // with the third as the version.
  const bool source = std::string(argv[2]) == "--source";
  const char* path = source ? argv[3] : argv[2];
  // Binary mode keeps the "\n" line ends as written on every platform.
  std::ofstream out(path, std::ios::binary);
  out << (source ? Source(facts) : Page(facts, argv[3]));
  // The stream is checked after writing, so both a failed open and a failed write are reported.
  if (!out) {
    std::fprintf(stderr, "make_help: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
