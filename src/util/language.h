// TLanguage: the translation settings a session carries (a language file, the property
// paths to translate, the events around a translation, and the list separator).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace util {

class TLanguage {
 public:
  using NotifyEvent = std::function<void(TLanguage& sender)>;
  // Sender, the component, the property's name, its old value and the new value to set.
  using TranslateEvent = std::function<void(TLanguage& sender, std::string_view component,
                                            std::string_view propertyName, std::string_view oldValue,
                                            std::string& newValue)>;

  // Created with an empty Properties list and Separator ",".
  TLanguage() = default;

  const std::string& LanguageFile() const { return languageFile_; }
  void setLanguageFile(std::string file) { languageFile_ = std::move(file); }

  // Property paths: "Form1." + component + "." + property, or just "Form1.Caption".
  const std::vector<std::string>& Properties() const { return properties_; }
  void setProperties(std::vector<std::string> paths) { properties_ = std::move(paths); }

  const NotifyEvent& OnBeforeTranslation() const { return onBeforeTranslation_; }
  void setOnBeforeTranslation(NotifyEvent handler) { onBeforeTranslation_ = std::move(handler); }
  const NotifyEvent& OnAfterTranslation() const { return onAfterTranslation_; }
  void setOnAfterTranslation(NotifyEvent handler) { onAfterTranslation_ = std::move(handler); }
  const TranslateEvent& OnTranslate() const { return onTranslate_; }
  void setOnTranslate(TranslateEvent handler) { onTranslate_ = std::move(handler); }

  const std::string& Separator() const { return separator_; }
  // A separator that is empty after trimming blanks is stored as ",".
  void setSeparator(std::string_view separator);

 private:
  std::string languageFile_;
  std::vector<std::string> properties_;
  NotifyEvent onBeforeTranslation_;
  NotifyEvent onAfterTranslation_;
  TranslateEvent onTranslate_;
  std::string separator_ = ",";
};

}  // namespace util
