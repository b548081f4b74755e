/*
 * Stores the activation policy and signals only real changes.
 */
#include "DrevanApp/Shell/AppActivation.h"

namespace drevan {

void AppActivation::setPolicy(Policy policy) {
    if (policy_ == policy)
        return;
    policy_ = policy;
    emit policyChanged(policy);
}

} // namespace drevan
