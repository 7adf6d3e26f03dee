#pragma once

#include <string>
#include <string_view>

namespace dorvilex::cnc::script {

// The scripts the application runs on its pages, and their argument texts.
// Each appends to `out`, so a script is built in one reused buffer without
// temporaries; the viewer's own page calls are built with them too.

// Exactly `decimals` digits after the point (0 to 17), halves away from zero;
// "NaN", "Infinity", "-Infinity"; the plain form from a magnitude of 1e21. A
// negative value that rounds to zero keeps no sign.
void appendFixed(std::string& out, double value, int decimals);
// The shortest text that reads back as the same double, ".0" on whole values,
// exponent form below 1e-6 and from 1e21 ("1e-7", "1e+21").
void appendPlain(std::string& out, double value);
void appendInt(std::string& out, long long value);
void appendBool(std::string& out, bool value);
// A text argument: between single quotes when it holds only [A-Za-z0-9_]
// (enum names, model identifiers, holder tags), else as a JSON string literal,
// so no name from a file or the operator can close the call.
void appendQuoted(std::string& out, std::string_view text);
// A JSON string literal; "<", ">", "&", U+2028 and U+2029 escaped as well, so
// the text is also safe inside a page's script element.
void appendJsonString(std::string& out, std::string_view text);

// The three forms of a call of page function F.
enum class Form {
    guarded,  // "if(window." F ") window." F "(" ARGS ")"
    shortCircuit,  // "window." F " && window." F "(" ARGS ")"
    bare  // "window." F "(" ARGS ")"
};

// One call text in a reused buffer: Call(buf, Form::guarded, "setWAxis").fixed(w, 1).end().
class Call {
public:
    Call(std::string& buffer, Form form, std::string_view function);

    Call& fixed(double value, int decimals);
    Call& plain(double value);
    Call& integer(long long value);
    Call& boolean(bool value);
    Call& quoted(std::string_view text);
    // A payload (JSON) or a literal as it stands.
    Call& raw(std::string_view text);
    // Arguments are joined with ", " unless told otherwise (",").
    Call& separator(std::string_view sep)
    {
        m_separator = sep;
        return *this;
    }
    // ")" or, with the turret calls, ");".
    std::string_view end(bool semicolon = false);

private:
    void next();

    std::string& m_out;
    std::string_view m_separator = ", ";
    bool m_first = true;
};

}  // namespace dorvilex::cnc::script
