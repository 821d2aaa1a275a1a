#include "viewer/typed_list.h"

#include "lummsh/core/core.h"

#include <cstdlib>
#include <memory>

LumTypedList lumReadTypedList(const std::string &text) {
  LumTypedList list;
  list.count = CountIntRangeList(text.c_str());
  if (list.count > kLumMaxTypedNumbers) {
    list.refused = true;
    lum_Printf("  %%%% WARNING: %lld numbers typed, at most %lld are read \n",
               static_cast<long long>(list.count), static_cast<long long>(kLumMaxTypedNumbers));
    return list;
  }
  int count = 0;
  const std::unique_ptr<int, decltype(&free)> values(ParseIntRangeList(text.c_str(), &count), &free);
  if (values) list.values.assign(values.get(), values.get() + count);
  list.count = static_cast<int64_t>(list.values.size());
  return list;
}
