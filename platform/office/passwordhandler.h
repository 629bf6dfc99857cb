// Interaction handler for document loads: it never asks anybody. A password
// request is refused and remembered, so the loader can tell a wrong or
// missing password from a broken file. A damaged package is never
// repaired (the load fails). Any other request takes the non-interactive
// answer (approve when offered, else abort).
#pragma once

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>

namespace platform::office {

class PasswordHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler>
{
public:
    void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    bool passwordRequested() const { return m_passwordRequested; }
    bool brokenPackage() const { return m_brokenPackage; }

private:
    std::atomic<bool> m_passwordRequested{false};
    std::atomic<bool> m_brokenPackage{false};
};

} // namespace platform::office
