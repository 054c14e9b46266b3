// Text put into the HTML that the data layer hands to pages: the few characters that
// would end an attribute or start markup become character references.
#pragma once

#include <string>
#include <string_view>

namespace data {

// `text` with "&", "<", ">" and the double quote written as &amp; &lt; &gt; &quot;.
std::string EscapeHtml(std::string_view text);

}  // namespace data
