// Plain-language meanings of the library's status codes, for messages.
#ifndef DMFOQ_TOOLS_REFOCUS_STATUS_TEXT_H_
#define DMFOQ_TOOLS_REFOCUS_STATUS_TEXT_H_

#include <cstdint>
#include <string>

namespace refocus {

// "4097 (bad size: ...)" style text for a status code.
std::string DescribeStatus(uint32_t status);

}  // namespace refocus

#endif
