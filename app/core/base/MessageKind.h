#pragma once

namespace dorvilex::core {

// How a short message to the user reads: its icon and colour in a toast.
enum class MessageKind { info, success, warning, error };

}  // namespace dorvilex::core
