#include "platform/office/passwordhandler.h"

#include <com/sun/star/document/BrokenPackageRequest.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>

namespace platform::office {

using css::uno::Reference;
using css::uno::UNO_QUERY;

void PasswordHandler::handle(const Reference<css::task::XInteractionRequest>& request)
{
    if (!request.is())
        return;
    // Every document password request (ODF and the Microsoft formats, first
    // try or retry) derives from PasswordRequest.
    css::task::PasswordRequest passwordRequest;
    const bool isPassword = (request->getRequest() >>= passwordRequest);
    if (isPassword)
        m_passwordRequested = true;
    // A damaged package (a cut .odt or .docx) is not repaired: what a
    // repair keeps of it would pass for the whole document.
    css::document::BrokenPackageRequest broken;
    const bool isBroken = (request->getRequest() >>= broken);
    if (isBroken)
        m_brokenPackage = true;

    const auto continuations = request->getContinuations();
    Reference<css::task::XInteractionContinuation> abort;
    Reference<css::task::XInteractionContinuation> approve;
    for (const auto& c : continuations) {
        if (!abort.is() && Reference<css::task::XInteractionAbort>(c, UNO_QUERY).is())
            abort = c;
        if (!approve.is() && Reference<css::task::XInteractionApprove>(c, UNO_QUERY).is())
            approve = c;
    }
    if (!isPassword && !isBroken && approve.is()) {
        approve->select();
        return;
    }
    if (abort.is())
        abort->select();
}

} // namespace platform::office
