/*
 * Puts failures into Russian words for the user, from an error number or from a caught exception.
 * An exception is sorted by its type first, and its own text is looked at only when it is neither
 * a lack of memory nor a system error. A system error whose number is an errno value goes through
 * the same table as a bare number, so both read alike.
 */
#include "text/SystemError.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace {
// Whether text holds a Cyrillic letter (UTF-8): every message of ours does, and no text
// of the standard library.
bool IsRussian(const char* text)
{
    // U+0400 to U+04FF: a lead byte 0xD0 to 0xD3 and a continuation byte.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (c[0] >= 0xD0 && c[0] <= 0xD3 && (c[1] & 0xC0) == 0x80)
            return true;
    // The byte after a lead byte can at worst be the closing zero, which is no continuation byte,
    // so a text cut after 0xD0 is neither overrun nor taken for Russian.
    return false;
}
} // namespace

std::string SystemErrorText(int error)
{
    // Some errno names share one value on Linux, such as EAGAIN with EWOULDBLOCK and ENOTSUP with
    // EOPNOTSUPP; adding the second name as a case would not compile.
    switch (error) {
    case 0: return "ошибки нет";
    case EPERM: return "операция не разрешена";
    case ENOENT: return "нет такого файла или папки";
    case ESRCH: return "нет такого процесса";
    case EINTR: return "прервано сигналом";
    case EIO: return "ошибка ввода-вывода";
    case ENXIO: return "нет такого устройства или адреса";
    case E2BIG: return "слишком длинный список аргументов";
    case ENOEXEC: return "файл не является программой";
    case EBADF: return "неверный дескриптор файла";
    case EAGAIN: return "ресурс временно недоступен";
    case ENOMEM: return "недостаточно памяти";
    case EACCES: return "нет доступа";
    case EFAULT: return "неверный адрес";
    case EBUSY: return "устройство или ресурс занят";
    case EEXIST: return "файл уже существует";
    case EXDEV: return "файл нельзя перенести на другой диск";
    case ENODEV: return "нет такого устройства";
    case ENOTDIR: return "часть пути не является папкой";
    case EISDIR: return "это папка";
    case EINVAL: return "недопустимый аргумент";
    case ENFILE:
    case EMFILE: return "открыто слишком много файлов";
    case ETXTBSY: return "файл занят: он выполняется";
    case EFBIG: return "файл слишком велик";
    case ENOSPC: return "на диске нет места";
    case ESPIPE: return "по этому файлу нельзя перемещаться";
    case EROFS: return "диск доступен только для чтения";
    case EMLINK: return "слишком много ссылок на файл";
    case EPIPE: return "канал закрыт";
    case ERANGE: return "значение вне допустимых пределов";
    case EDEADLK: return "взаимная блокировка";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ENOLCK: return "нет свободных блокировок";
    case ENOSYS: return "функция не поддерживается системой";
    case ENOTEMPTY: return "папка не пуста";
    case ELOOP: return "слишком много уровней символических ссылок";
    case EOVERFLOW: return "значение слишком велико";
    case ENOTSUP: return "операция не поддерживается";
    case ETIMEDOUT: return "время ожидания истекло";
    case ECONNREFUSED: return "в соединении отказано";
    case ESTALE: return "файл на сетевом диске больше недоступен";
    case EDQUOT: return "превышена дисковая квота";
    case ECANCELED: return "операция отменена";
    default: return "системная ошибка № " + std::to_string(error);
    }
}

std::string ErrorMessage(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "Недостаточно памяти: команда не выполнена";
    // Tested before the text is looked at, so a system error's own what() is not shown, even when
    // it holds Russian words.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_code& code = system->code();
        // Only these two categories number their errors as errno does: ENOENT gives "Системная
        // ошибка: нет такого файла или папки".
        if (code.category() == std::generic_category() || code.category() == std::system_category())
            return "Системная ошибка: " + SystemErrorText(code.value());
        // Another category's numbers mean other things: std::io_errc::stream is 1, which the table
        // would word as EPERM.
        return "Системная ошибка: команда не выполнена";
    }
    // One Cyrillic letter anywhere is enough, so a new exception meant for the user needs a
    // Russian text to get past the general message below.
    if (IsRussian(error.what()))
        return error.what();
    return "Внутренняя ошибка программы: команда не выполнена";
}
