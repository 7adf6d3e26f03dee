#pragma once
// Almost every object of ours includes the JSON library, and each one that
// parsed or wrote a document compiled the library's parser, lexer and
// serializer again at -O2: a fifth of the code in our libraries' objects.
// Declared here, they are compiled once, in JsonTemplates.cpp; small members
// are still inlined where they are used.
#include <nlohmann/json.hpp>

#include <string>

// The templates the two document types instantiate, for a declaration
// (EXTERN = extern) or a definition (EXTERN empty).
#define DORVILEX_JSON_TEMPLATES(EXTERN, J)                                                                   \
    EXTERN template class nlohmann::detail::serializer<J>;                                                   \
    EXTERN template class nlohmann::detail::json_sax_dom_parser<J>;                                          \
    EXTERN template class nlohmann::detail::json_sax_dom_callback_parser<J>;                                 \
    EXTERN template class nlohmann::detail::lexer<J, nlohmann::detail::iterator_input_adapter<const char*>>; \
    EXTERN template class nlohmann::detail::lexer<                                                           \
        J, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;                           \
    EXTERN template class nlohmann::detail::parser<J,                                                        \
                                                   nlohmann::detail::iterator_input_adapter<const char*>>;   \
    EXTERN template class nlohmann::detail::parser<                                                          \
        J, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;

extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template class nlohmann::basic_json<>;
DORVILEX_JSON_TEMPLATES(extern, nlohmann::ordered_json)
DORVILEX_JSON_TEMPLATES(extern, nlohmann::json)
