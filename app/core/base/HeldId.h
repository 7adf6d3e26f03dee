#pragma once

#include <utility>

namespace dorvilex::core {

// A move-only claim on what `Owner` keeps under an id (a listener, a timer):
// `Release` gives it back when the claim is dropped, replaced or destroyed;
// the owner must outlive the claim.
template <typename Owner, typename Id, void (Owner::*Release)(Id)>
class HeldId {
public:
    HeldId() = default;
    HeldId(Owner& owner, Id id) : m_owner(&owner), m_id(id) {}
    ~HeldId() { drop(); }
    HeldId(HeldId&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)), m_id(other.m_id) {}
    HeldId& operator=(HeldId&& other) noexcept
    {
        if (this != &other) {
            drop();
            m_owner = std::exchange(other.m_owner, nullptr);
            m_id = other.m_id;
        }
        return *this;
    }
    HeldId(const HeldId&) = delete;
    HeldId& operator=(const HeldId&) = delete;

protected:
    void drop()
    {
        if (m_owner)
            (m_owner->*Release)(m_id);
        m_owner = nullptr;
    }
    Owner* owner() const { return m_owner; }
    Id id() const { return m_id; }

private:
    Owner* m_owner = nullptr;
    Id m_id{};
};

}  // namespace dorvilex::core
