/*
 * Gives each refusal a fixed sentence, so callers pass around a small value and only the edge that
 * answers the player needs the text.
 */
#pragma once
// Why an account operation was refused. The texts are fit to show to the player.

enum class AccountError {
    UnknownAccount,
    InvalidName,
    // The name contains the name of a back-end call, which would misroute the player's answers.
    ReservedName,
    InvalidEmail,
    InvalidPassword,
    InvalidDevice,
    InvalidPicture,
    InvalidMessage,
    EmailTaken,
    // One value covers both cases, so the answer does not tell whether an address has an account.
    WrongEmailOrPassword,
    FacebookUnavailable,
    FacebookRefused,
    PassNotValid,
    // Covers failures on the server's side, such as a transaction that cannot start or commit, or
    // a password that cannot be hashed.
    Storage,
};

inline const char* AccountErrorText(AccountError error) {
    // There is no default case, so compilers that check enum switches can warn when a new value
    // has no text.
    switch (error) {
        case AccountError::UnknownAccount: return "No such account.";
        // The numbers in this text and in the password text repeat the limits in AccountRules and
        // must be changed together with them.
        case AccountError::InvalidName: return "Please choose a name of 1 to 20 characters.";
        case AccountError::ReservedName: return "This name is not allowed, please choose another.";
        case AccountError::InvalidEmail: return "Please enter a valid e-mail address.";
        case AccountError::InvalidPassword: return "The password must have 6 to 128 characters.";
        case AccountError::InvalidDevice: return "This device cannot be identified.";
        case AccountError::InvalidPicture: return "This picture cannot be used.";
        case AccountError::InvalidMessage: return "The message is too long.";
        case AccountError::EmailTaken: return "An account with this e-mail address already exists.";
        case AccountError::WrongEmailOrPassword: return "Wrong e-mail address or password.";
        case AccountError::FacebookUnavailable: return "Facebook sign-in is not available on this server.";
        case AccountError::FacebookRefused: return "Facebook did not confirm this sign-in.";
        case AccountError::PassNotValid: return "This link is no longer valid. Please ask for a new one.";
        case AccountError::Storage: return "The server could not save this. Please try again.";
    }
    return "";
}
