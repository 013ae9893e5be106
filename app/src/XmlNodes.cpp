/*
 * Reads an element's leading text or a named attribute into the caller's string, emptied first; a
 * null node, a non-element and an empty value all give FALSE.
 */
#include "SharedHelpers.h"

#include <tinyxml.h>

BOOL GetNodeText(const TiXmlNode* node, CString& text) {
  text.Empty();
  const TiXmlElement* element = node ? node->ToElement() : NULL;
  if (element && element->GetText())
    text = element->GetText();
  return !text.IsEmpty();
}

BOOL GetNodeAttribute(const TiXmlNode* node, const char* name, CString& value) {
  value.Empty();
  const TiXmlElement* element = node ? node->ToElement() : NULL;
  const char* found = element && name ? element->Attribute(name) : NULL;
  if (found)
    value = found;
  return !value.IsEmpty();
}
