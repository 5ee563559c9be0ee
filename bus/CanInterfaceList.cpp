/*
 * Lists the Qt SerialBus plugins and their devices for the connection dialog, each caller getting
 * its own SystemList. Read walks every plugin in Qt's order and records it in plugins. It then
 * either lists that plugin's devices or puts the plugin, with Qt's error, in unavailable. The
 * error is kept in failed_, so later reads on the same object report it without asking Qt again.
 */
#include "bus/CanInterfaceList.h"

#include <QCanBus>
#include <QCanBusDeviceInfo>
#include <map>

#include "bus/QtCanAdapter.h"

namespace dashvell {
namespace {

class SystemList final : public CanInterfaceList {
 public:
  CanInterfaces Read() override {
    CanInterfaces found;
    QCanBus* bus = QCanBus::instance();
    for (const QString& p : bus->plugins()) {
      const std::string plugin = p.toStdString();
      found.plugins.push_back(plugin);
      if (auto failed = failed_.find(plugin); failed != failed_.end()) {
        found.unavailable.push_back(plugin + ": " + failed->second);
        continue;
      }
      QString error;
      const QList<QCanBusDeviceInfo> devices = bus->availableDevices(p, &error);
      if (!error.isEmpty()) {
        failed_[plugin] = error.toStdString();
        found.unavailable.push_back(plugin + ": " + failed_[plugin]);
        continue;
      }
      for (const QCanBusDeviceInfo& d : devices) {
        CanInterfaceInfo info{plugin, d.name().toStdString(), d.description().toStdString(),
                              d.isVirtual(), std::nullopt};
        // Only the default plugin's devices get a kernel interface state; the rest keep nullopt.
        if (plugin == kDefaultCanPlugin) info.state = InterfaceStateOf(info.name);
        found.interfaces.push_back(std::move(info));
      }
    }
    return found;
  }

 private:
  std::map<std::string, std::string> failed_;  // plugin -> Qt's reason
};

}  // namespace

std::unique_ptr<CanInterfaceList> SystemCanInterfaces() {
  return std::make_unique<SystemList>();
}

std::string CanInterfaceAddress(const CanInterfaceInfo& info) {
  return CanAddressText({info.plugin, info.name});
}

}  // namespace dashvell
