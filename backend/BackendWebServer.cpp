/*
 * Brings up the web side in a fixed order: draw missing avatar pictures, build handler and server,
 * listen, then tell the service its public address. A step that fails ends the start with a
 * message in place of the server. Nothing is listening until the pictures are in place.
 */
#include "backend/BackendWebServer.h"

#include <filesystem>

#include "backend/AvatarPictures.h"
#include "engine/Log.h"

// The server is given handler_, so handler_ must stay declared before server_: it is then built
// first and destroyed last.
BackendWebServer::BackendWebServer(BackendService& service, Settings settings, boost::asio::io_context* io)
    : handler_(service, std::move(settings.Handler)),
      server_(std::make_unique<BackendHttpServer>(handler_, settings.Server, io)) {}

BackendWebServer::Started BackendWebServer::Start(BackendService& service, Settings settings,
                                                  const std::string& address, uint16_t port,
                                                  boost::asio::io_context* io) {
    if (settings.Handler.PictureFolder.empty()) return std::string("no picture folder is set");
    bool drawn = false;
    const std::string avatars =
        (std::filesystem::path(settings.Handler.PictureFolder) / BackendHttpHandler::AvatarFolder).string();
    const int written = AvatarPictures::WriteMissing(avatars, service.AvatarFiles(), drawn);
    if (!drawn) return "the avatar pictures cannot be written to " + avatars;
    if (written > 0) Log::Info("backend: drew ", written, " avatar pictures into ", avatars);
    // Copied now because settings is moved from on the next line.
    const std::string publicAddress = settings.PublicAddress;
    std::unique_ptr<BackendWebServer> web(new BackendWebServer(service, std::move(settings), io));
    if (!web->server_->Listen(address, port)) return "cannot listen on " + address + ":" + std::to_string(port);
    // Must follow Listen: with port 0 the real port is not known earlier, and BaseAddress stands
    // in when no public address is set.
    service.SetPublicAddress(publicAddress.empty() ? web->BaseAddress() : publicAddress);
    Log::Info("backend: serving HTTP on ", web->BaseAddress());
    return web;
}
