#pragma once

#include <QString>

namespace lirwen {

// The name shown for a website host ("GitHub" for "www.github.com."), or the host exactly as
// given when it is not one of the known sites. Only exact hosts match, never their subdomains.
QString websiteDisplayName(const QString &host);

} // namespace lirwen
