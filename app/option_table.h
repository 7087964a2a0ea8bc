// What the two programs' option tables share, on Boost.Program_options: values checked as
// they are read (so a fault in a settings file is known with its line), the command line read
// with the programs' own messages, and the --help layout that the man pages are made from.
#pragma once

#include <boost/program_options.hpp>
#include <functional>
#include <string>
#include <vector>

namespace app {

namespace po = boost::program_options;

// A value that `parse` checks and converts; it returns "" when the text is fine, else the
// message, in which %canonical_option% stands for the option as it was given ("--level" on
// the command line, "level" in a settings file).
// (A text value underneath, so that T needs no stream operators.)
template <class T>
class Checked final : public po::typed_value<std::string> {
 public:
  using Parse = std::function<std::string(const std::string& text, T* out)>;
  Checked(T* to, std::string value_name, Parse parse)
      : po::typed_value<std::string>(nullptr), to_(to), parse_(std::move(parse)) {
    this->value_name(std::move(value_name));
  }
  void xparse(boost::any& store, const std::vector<std::string>& tokens) const override {
    T value{};
    const std::string fault = parse_(po::validators::get_single_string(tokens), &value);
    if (!fault.empty()) throw po::error_with_option_name(fault);
    store = value;
  }
  void notify(const boost::any& stored) const override {
    if (to_) *to_ = boost::any_cast<T>(stored);
  }

 private:
  T* to_;
  Parse parse_;
};

template <class T>
Checked<T>* checked(T* to, std::string value_name, typename Checked<T>::Parse parse) {
  return new Checked<T>(to, std::move(value_name), std::move(parse));
}

// A text value with its name in the help ("FILE", "URL").
inline po::typed_value<std::string>* text(std::string* to, const char* value_name) {
  return po::value(to)->value_name(value_name);
}

// Text that is a whole number and nothing else, in *out.
bool whole_number(const std::string& text, long* out);

// The help lines of a table: "  --name VALUE" padded to `column` (or two spaces past it), then
// the description, whose further lines ('\n') are indented to the column.
std::string option_help(const po::options_description& table, std::size_t column);

// Reads argv by `table` into `values`; a flag given twice takes its last value. Returns "" or
// the fault: "unknown <flag_word> --x", "--x needs a value", or a value's own message.
std::string read_command_line(int argc, const char* const* argv,
                              const po::options_description& table, const char* flag_word,
                              po::variables_map* values);

}  // namespace app
