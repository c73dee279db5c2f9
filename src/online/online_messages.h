#pragma once
// Texts the online screens show where the server cannot be reached or answers wrongly.
namespace voltea::messages {

inline constexpr const char* kSessionEnded = "Tu sesión terminó, vuelve a iniciar sesión";
inline constexpr const char* kServerUnreachable = "No se pudo conectar con el servidor";
inline constexpr const char* kRetryCheck = "Sin conexión: pulsa para reintentar";
inline constexpr const char* kDownloadFailed = "No se pudo descargar el nivel";
inline constexpr const char* kNameRefused = "Nombre no válido: usa de 1 a 20 letras, números o espacios";
inline constexpr const char* kNewPasswordRefused = "La nueva contraseña no es válida";
inline constexpr const char* kNoResults = "Sin resultados";
inline constexpr const char* kNoNews = "No hay noticias";

}  // namespace voltea::messages
