#pragma once

namespace dorvilex::cnc {

// A part of a larger object (a machine state, a panel controller) that acts
// through it: the owner makes it for its own lifetime and it is never copied.
template <typename Owner>
class PartOf {
public:
    explicit PartOf(Owner& owner) : m_owner(owner) {}
    PartOf(const PartOf&) = delete;
    PartOf& operator=(const PartOf&) = delete;

protected:
    Owner& m_owner;
};

}  // namespace dorvilex::cnc
