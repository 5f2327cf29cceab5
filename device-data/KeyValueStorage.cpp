#include "KeyValueStorage.h"

#include "MergeObjects.h"
#include "SaveGroup.h"
#include "SharedStoreState.h"
#include "StoreErrors.h"
#include "StoreMigration.h"

#include "platform/MemoryReserve.h"
#include "ui-runtime/JSON.h"
#include "ui-runtime/ValueRelease.h"

#include <new>

using ui::ErrorRecord;
using ui::ScriptValue;

const platform::Class& KeyValueStorage::runtimeClass() {
  static const platform::Class cls("KeyValueStorage", &platform::Class::root(),
                                   platform::defaultFactory<KeyValueStorage>());
  return cls;
}

PLATFORM_REGISTER_CLASS(KeyValueStorage)

namespace {

// Registers with the runtime at load: no module name of its own (the runtime
// takes the class's name) and no need of the main queue.
const bool registeredWithRuntime = [] {
  ui::NativeModuleRegistry::registerModule({&KeyValueStorage::runtimeClass(), "", false});
  return true;
}();

const ScriptValue& elements(const ScriptValue& list) {
  static const ScriptValue empty = ScriptValue::array();
  return list.is_array() ? list : empty;
}

ScriptValue orNull(std::optional<std::string> text) {
  return text ? ScriptValue(std::move(*text)) : ScriptValue();
}

// The answers of an operation that fails as a whole: its set-up failed, or
// memory ran out while it built its answer.
ScriptValue failedReading(ErrorRecord error) {
  return ScriptValue::array({ScriptValue::array({std::move(error)}), nullptr});
}
ScriptValue failedChange(ErrorRecord error) {
  return ScriptValue::array({ScriptValue::array({std::move(error)})});
}
ScriptValue failedListing(ErrorRecord error) {
  return ScriptValue::array({std::move(error), nullptr});
}
ScriptValue failedClearing(ErrorRecord error) {
  return ScriptValue::array({std::move(error)});
}

// The answer of getSeveral: a [key, value or null] pair per key, with the
// errors that the reads gave.
using ValueGetter = std::function<ScriptValue(std::size_t index, const ScriptValue& key,
                                              std::optional<ErrorRecord>& error)>;
void collectValues(const ScriptValue& keys, const ui::Respond& respond, const ValueGetter& getter) {
  ScriptValue errors;
  ScriptValue pairs = ScriptValue::array();
  try {
    pairs.get_ref<ScriptValue::array_t&>().reserve(keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
      std::optional<ErrorRecord> error;
      ScriptValue pair = ScriptValue::array();
      auto& elements = pair.get_ref<ScriptValue::array_t&>();
      elements.reserve(2);
      elements.push_back(keys[index]);
      elements.push_back(getter(index, keys[index], error));
      pairs.push_back(std::move(pair));
      StoreErrors::appendError(std::move(error), errors);
    }
  } catch (const std::bad_alloc&) {
    ui::releaseValue(pairs);
    ui::releaseValue(errors);
    throw;
  }
  respond(ScriptValue::array({std::move(errors), std::move(pairs)}));
}

ErrorRecord delegateErrorRecord(const platform::PlatformError& error,
                                const ScriptValue& extraFields = nullptr) {
  return ui::makeErrorRecord(error.localizedDescription, error, extraFields);
}

ScriptValue errorsFromDelegate(const DelegateResults& results) {
  ScriptValue errors;
  for (const DelegateResult& result : results) {
    if (const auto* error = std::get_if<platform::PlatformError>(&result)) {
      StoreErrors::appendError(delegateErrorRecord(*error), errors);
    }
  }
  return errors;
}

StorageDelegate::ResultsCompletion answerWithErrors(const ui::Respond& respond,
                                                    bool passesThrough) {
  if (passesThrough) {
    return [](DelegateResults) {};
  }
  return [respond](DelegateResults results) {
    respond(ScriptValue::array({errorsFromDelegate(results)}));
  };
}

// The values, then the keys, of a list of entries.
std::pair<ScriptValue, ScriptValue> valuesAndKeys(const ScriptValue& entries) {
  ScriptValue values = ScriptValue::array();
  ScriptValue keys = ScriptValue::array();
  for (const ScriptValue& entry : entries) {
    bool isPair = entry.is_array() && entry.size() >= 2;
    keys.push_back(isPair ? entry[0] : ScriptValue());
    values.push_back(isPair ? entry[1] : ScriptValue());
  }
  return {std::move(values), std::move(keys)};
}

// The text to store when `incoming` is merged into `stored`; none with the
// entry's error when either is not JSON.
std::optional<std::string> mergedText(const std::string& stored, const std::string& incoming,
                                      std::optional<ErrorRecord>& error) {
  platform::PlatformError storedError;
  platform::PlatformError incomingError;
  std::optional<ScriptValue> storedValue = ui::parseJSON(stored, storedError);
  std::optional<ScriptValue> incomingValue = ui::parseJSON(incoming, incomingError);
  if (!incomingValue || !storedValue) {
    error = ui::errorRecordFromPlatformError(incomingValue ? storedError : incomingError);
    return std::nullopt;
  }
  ScriptValue merged = std::move(*incomingValue);
  if (storedValue->is_object() && merged.is_object()) {
    if (!mergeObjects(*storedValue, merged)) {
      error = ui::errorRecordFromPlatformError(
          {ui::JSONErrorDomain, ui::JSONInvalidErrorCode, "The merged JSON nests too deeply"});
      return std::nullopt;
    }
    merged = std::move(*storedValue);
  }
  platform::PlatformError writerError;
  std::optional<std::string> text = ui::writeJSON(merged, writerError);
  if (!text) {
    error = ui::errorRecordFromPlatformError(writerError);
  }
  return text;
}

} // namespace

// Runs on the creating thread, not on the store queue: no operation of this
// object can start before the constructor returns.
KeyValueStorage::KeyValueStorage() {
  StoreMigration::run();
}

KeyValueStorage::~KeyValueStorage() {
  invalidate();
}

std::shared_ptr<platform::SerialQueue> KeyValueStorage::methodQueue() {
  return SharedStoreState::storeQueue();
}

bool KeyValueStorage::handOver(
    const std::function<void(StorageDelegate&, bool passesThrough)>& request) {
  std::shared_ptr<StorageDelegate> delegate = storageDelegate_.lock();
  if (!delegate) {
    return true;
  }
  auto* question = dynamic_cast<StoragePassThrough*>(delegate.get());
  bool passesThrough = question != nullptr && question->passesThrough();
  request(*delegate, passesThrough);
  return passesThrough;
}

void KeyValueStorage::getSeveral(const ScriptValue& keyArgument, const ui::Respond& respond) {
  const ScriptValue& keys = elements(keyArgument);
  bool ownWork = handOver([&](StorageDelegate& delegate, bool passesThrough) {
    delegate.valuesForKeys(keys, [keys, respond, passesThrough](DelegateResults results) {
      if (passesThrough) {
        return;
      }
      collectValues(
          keys, respond,
          [&](std::size_t index, const ScriptValue& key, std::optional<ErrorRecord>& error) {
            if (index >= results.size()) {
              return ScriptValue();
            }
            if (const auto* failure = std::get_if<platform::PlatformError>(&results[index])) {
              error =
                  delegateErrorRecord(*failure, {{"key", key.is_string() ? key : ScriptValue()}});
              return ScriptValue();
            }
            const auto& value = std::get<ScriptValue>(results[index]);
            return value.is_string() ? value : ScriptValue();
          });
    });
  });
  if (!ownWork) {
    return;
  }
  if (auto error = store_.prepareStore()) {
    SaveGroup::pass(failedReading(std::move(*error)), respond);
    return;
  }
  collectValues(
      keys, [&respond](ScriptValue answer) { SaveGroup::pass(std::move(answer), respond); },
      [this](std::size_t, const ScriptValue& key, std::optional<ErrorRecord>& error) {
        // Reads check no key: anything but a text is simply not stored.
        return key.is_string() ? orNull(store_.loadValue(key.get_ref<const std::string&>(), error))
                               : ScriptValue();
      });
}

void KeyValueStorage::changeEach(const ScriptValue& list, const ui::Respond& respond,
                                 const ChangeStep& step) {
  if (auto error = store_.prepareStore()) {
    SaveGroup::pass(failedChange(std::move(*error)), respond);
    return;
  }
  ScriptValue errors;
  bool needsSave = false;
  try {
    for (const ScriptValue& element : list) {
      StoreErrors::appendError(step(element, needsSave), errors);
    }
  } catch (const std::bad_alloc&) {
    // The steps taken stay taken, and are saved below, also when the step
    // cut short had changed memory before it could say so; the errors
    // gathered so far go, as they may be what took the memory.
    needsSave = true;
    ui::releaseValue(errors);
    StoreErrors::appendError(ui::makeErrorRecord(StoreErrors::OutOfMemory), errors);
  }
  ScriptValue answer = ScriptValue::array({std::move(errors)});
  if (needsSave) {
    SaveGroup::passAfterSave(store_, weak_from_this().lock(), std::move(answer), respond);
  } else {
    SaveGroup::pass(std::move(answer), respond);
  }
}

void KeyValueStorage::setSeveral(const ScriptValue& entryArgument, const ui::Respond& respond) {
  const ScriptValue& entries = elements(entryArgument);
  bool ownWork = handOver([&](StorageDelegate& delegate, bool passesThrough) {
    auto [values, keys] = valuesAndKeys(entries);
    delegate.setValuesForKeys(values, keys, answerWithErrors(respond, passesThrough));
  });
  if (ownWork) {
    changeEach(entries, respond, [this](const ScriptValue& entry, bool& needsSave) {
      return store_.storeEntry(entry, needsSave);
    });
  }
}

std::optional<ErrorRecord> KeyValueStorage::mergeEntry(const ScriptValue& entry, bool& needsSave) {
  if (!entry.is_array() || entry.size() < 2) {
    return StoreErrors::badEntry(entry);
  }
  const ScriptValue& key = entry[0];
  std::optional<ErrorRecord> error;
  std::optional<std::string> stored =
      key.is_string() ? store_.loadValue(key.get_ref<const std::string&>(), error) : std::nullopt;
  if (error) {
    return error; // the stored value cannot be read, so nothing is written
  }
  if (!stored) {
    return store_.storeEntry(entry, needsSave);
  }
  if (!LocalStore::isText(entry[1])) {
    return StoreErrors::badEntry(entry);
  }
  std::optional<std::string> merged =
      mergedText(*stored, entry[1].get_ref<const std::string&>(), error);
  if (!merged) {
    return error;
  }
  return store_.storeEntry(ScriptValue::array({key, std::move(*merged)}), needsSave);
}

void KeyValueStorage::mergeSeveral(const ScriptValue& entryArgument, const ui::Respond& respond) {
  const ScriptValue& entries = elements(entryArgument);
  bool ownWork = handOver([&](StorageDelegate& delegate, bool passesThrough) {
    auto [values, keys] = valuesAndKeys(entries);
    delegate.mergeValuesForKeys(values, keys, answerWithErrors(respond, passesThrough));
  });
  if (ownWork) {
    changeEach(entries, respond, [this](const ScriptValue& entry, bool& needsSave) {
      return mergeEntry(entry, needsSave);
    });
  }
}

void KeyValueStorage::removeSeveral(const ScriptValue& keyArgument, const ui::Respond& respond) {
  const ScriptValue& keys = elements(keyArgument);
  bool ownWork = handOver([&](StorageDelegate& delegate, bool passesThrough) {
    delegate.removeValuesForKeys(keys, answerWithErrors(respond, passesThrough));
  });
  if (ownWork) {
    changeEach(keys, respond, [this](const ScriptValue& key, bool& needsSave) {
      std::optional<ErrorRecord> error = LocalStore::checkKey(key);
      if (!error) {
        store_.removeEntry(key.get_ref<const std::string&>(), needsSave);
      }
      return error;
    });
  }
}

void KeyValueStorage::clearStore(const ui::Respond& respond) {
  if (std::shared_ptr<StorageDelegate> delegate = storageDelegate_.lock()) {
    delegate->removeAllValues([respond](std::optional<platform::PlatformError> error) {
      respond(ScriptValue::array({error ? delegateErrorRecord(*error) : ScriptValue()}));
    });
    return;
  }
  SaveGroup::flush();
  std::optional<ErrorRecord> error = store_.clear();
  respond(ScriptValue::array({error ? *error : ScriptValue()}));
}

void KeyValueStorage::listKeys(const ui::Respond& respond) {
  bool ownWork = handOver([&](StorageDelegate& delegate, bool passesThrough) {
    delegate.allKeys([respond, passesThrough](ScriptValue keys) {
      if (!passesThrough) {
        respond(ScriptValue::array({nullptr, std::move(keys)}));
      }
    });
  });
  if (!ownWork) {
    return;
  }
  if (auto error = store_.prepareStore()) {
    SaveGroup::pass(failedListing(std::move(*error)), respond);
    return;
  }
  SaveGroup::pass(ScriptValue::array({nullptr, store_.keys()}), respond);
}

void KeyValueStorage::eraseAll() {
  auto self = std::static_pointer_cast<KeyValueStorage>(shared_from_this());
  SharedStoreState::storeQueue()->async([self] {
    SaveGroup::flush();
    self->store_.clear();
  });
}

void KeyValueStorage::eraseAllFiles() {
  SharedStoreState::storeQueue()->async([] {
    SaveGroup::flush();
    SharedStoreState::valueCache().removeAllObjects();
    bool storeEmptied = false;
    LocalStore::deleteStorageDirectory(storeEmptied);
  });
}

void KeyValueStorage::invalidate() {
  // The runtime tears the module down on its method queue, perhaps right
  // behind a call whose shared save has not run yet; that save holds the
  // call's changes and must not find the in-memory manifest emptied. Off the
  // queue no operation of this object is waiting for its answer.
  if (SharedStoreState::storeQueue()->isCurrent()) {
    SaveGroup::flush();
  }
  if (eraseOnInvalidate_) {
    store_.clear();
  }
  eraseOnInvalidate_ = false;
  store_.reset(true);
}

namespace {

using Operation =
    std::function<void(KeyValueStorage&, const ScriptValue& argument, const ui::Respond& respond)>;
using FailedAnswer = ScriptValue (*)(ErrorRecord);

// Answers a call that ran out of memory. Should not even its error fit, the
// call goes unanswered rather than end the process.
void answerOutOfMemory(FailedAnswer failedAnswer, const ui::Respond& respond) {
  try {
    SaveGroup::pass(failedAnswer(ui::makeErrorRecord(StoreErrors::OutOfMemory)), respond);
  } catch (const std::bad_alloc&) {
  }
}

// Runs on the store queue, where nothing else would catch what the operation
// throws: memory that runs out fails this one call.
void runOperation(KeyValueStorage& store, const Operation& operation, FailedAnswer failedAnswer,
                  const ScriptValue& argument, const ui::Respond& respond) {
  platform::MemoryReserve::keep();
  try {
    operation(store, argument, respond);
  } catch (const std::bad_alloc&) {
    // What the operation built for its answer is gone by now.
    answerOutOfMemory(failedAnswer, respond);
  }
}

} // namespace

std::shared_ptr<ui::ScriptBinding> KeyValueStorage::scriptBinding(const ui::ModuleParameters&) {
  auto self = std::static_pointer_cast<KeyValueStorage>(shared_from_this());
  auto method = [self](std::string name, std::size_t argumentCount, Operation operation,
                       FailedAnswer failedAnswer) {
    return ui::ScriptMethod{
        std::move(name), argumentCount, true,
        [self, operation, failedAnswer](const std::vector<ScriptValue>& arguments,
                                        const ui::Respond& respond) {
          static const ScriptValue none;
          const ScriptValue& argument = arguments.empty() ? none : arguments.front();
          // The runtime delivers calls on the method queue, where the
          // operation reads the argument where it lies. A call that arrives
          // elsewhere is moved there, so operations never overlap; the copy
          // that this takes may run out of memory like the operation itself.
          const auto& queue = SharedStoreState::storeQueue();
          if (queue->isCurrent()) {
            runOperation(*self, operation, failedAnswer, argument, respond);
            return ScriptValue();
          }
          platform::MemoryReserve::keep();
          try {
            queue->async(
                [self, operation, failedAnswer, argument = ScriptValue(argument), respond] {
                  runOperation(*self, operation, failedAnswer, argument, respond);
                });
          } catch (const std::bad_alloc&) {
            answerOutOfMemory(failedAnswer, respond);
          }
          return ScriptValue();
        }};
  };
  auto binding = std::make_shared<ui::ScriptBinding>();
  auto withoutArgument = [](void (KeyValueStorage::*operation)(const ui::Respond&)) {
    return [operation](KeyValueStorage& store, const ScriptValue&, const ui::Respond& respond) {
      (store.*operation)(respond);
    };
  };
  binding->methods = {
      method("getSeveral", 2, &KeyValueStorage::getSeveral, failedReading),
      method("setSeveral", 2, &KeyValueStorage::setSeveral, failedChange),
      method("removeSeveral", 2, &KeyValueStorage::removeSeveral, failedChange),
      method("mergeSeveral", 2, &KeyValueStorage::mergeSeveral, failedChange),
      method("listKeys", 1, withoutArgument(&KeyValueStorage::listKeys), failedListing),
      method("clearStore", 1, withoutArgument(&KeyValueStorage::clearStore), failedClearing),
  };
  return binding;
}
